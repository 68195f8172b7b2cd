// The middle third of the front: Kestelbach and Kaltenmarch against a double Axis blow.
{
    .NAME		 "Central Thrust"
    .AUTHOR		 "Quenvar"
    .SIZE		 2
    .ONLINE		 TRUE
    .INTRO_TEXT		 "16 December 1944. In the centre two Axis divisions strike for Kestelbach and then Kaltenmarch before the Morvelle, the hinge of the Allied front. American and British troops share the line. Hold Kaltenmarch for a week and keep the Morvelle bridges open."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/16 - 05:00"
    .END_GAME_DATE		 "1944/12/23 - 05:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 60.000000
    .OBJETIVE_POINTS_OFFENSIVE		 250.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -250.000000
    .TIMEOUTS		 3
    .MAXGARRISONS_ALLIES		 3
    .MAXGARRISONS_AXIS		 3
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 (   0.0 133000.0 )
        .SIZE		 ( 400000.0 133000.0 )
    }
    
    .GOALS
    (
        ANNIHILATION
        SURRENDER
        POINTS
    )
    
    .CITY_VALUE_POINTS
    (
        // NAME     -     GAME - TACTIC - SUPPLY     -     FACTION
        "Kaltenmarch"		 80 40 30 Allies
        "Lorvienne"		 60 30 30 Axis
        "Kestelbach"		 40 20 20 Allies
        "Estrelmont"		 30 20 10 Allies
        "Ebersmoor"		 30 20 10 Allies
        "Hallenbrecht"		 30 20 10 Axis
        "Fontclaire"		 30 20 10 Axis
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Kaltenmarch"
            .PRODUCTION		 10000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Lorvienne"
            .PRODUCTION		 10000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 36
            .NUM_BOMBERS		 18
            .NUM_TRANSPORTERS		 9
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 144
            .SUPPLIES_CAPACITY		 9000
        }
        .Axis
        {
            .NUM_FIGHTERS		 24
            .NUM_BOMBERS		 12
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 96
            .SUPPLIES_CAPACITY		 0
        }
    }
    
    .DEPLOY_ZONES
    {
        .Allies
        (
            (   0.0 133000.0 )
            ( 190000.0 133000.0 )
            ( 190000.0 266000.0 )
            (   0.0 266000.0 )
        )
        .Axis
        (
            ( 210000.0 133000.0 )
            ( 400000.0 133000.0 )
            ( 400000.0 266000.0 )
            ( 210000.0 266000.0 )
        )
        .Neutral
        (
            (   0.0   0.0 )
            (   1.0   0.0 )
            (   1.0   1.0 )
            (   0.0   1.0 )
        )
    }
    
    .DEPLOY_FRONTIER
    (
        (
            ( 196000.0 133000.0 )
            ( 202000.0 179550.0 )
            ( 197000.0 226100.0 )
            ( 200000.0 266000.0 )
        )
    )
    
    .OBJECTIVE_LINES
    (
        {
            .POS_START		 ( 232000.0 215000.0 )
            .POS_END		 ( 135000.0 205000.0 )
            .FACTION		 Axis
        }
    )
    
    .STATS
    (
        "670th Infantry Regiment"
        "Ravenstock Hussars"
        "Grenadier Regiment Graufelden"
        "Panzer Regiment Dornweiler"
    )
    
    .CITY_COUNTRIES
    (
        "Kaltenmarch" USA
        "Lorvienne" GER
        "Kestelbach" USA
        "Estrelmont" USA
        "Ebersmoor" GB
        "Hallenbrecht" GER
        "Fontclaire" GER
    )
    
    .ARMIES
    (
        {
            .NAME		 "138th Infantry Division"
            .SHORT		 "138 ID"
            .OFFICER		 "Major General Harold Caldmore"
            .UNIT		 "Division_USA"
            .POS		 ( 170996.1 235058.6 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "670th Infantry Regiment"
                    .SHORT		 "670 IR"
                    .OFFICER		 "Colonel Russell Tolliver"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 173730.5 244043.0 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 670th Infantry Regiment"
                            .SHORT		 "1/670IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 175097.7 242285.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 670th Infantry Regiment"
                            .SHORT		 "2/670IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 175097.7 244043.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Tank Destroyer Battalion, 670th Infantry Regiment"
                            .SHORT		 "3/670IR"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 175097.7 245605.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 670th Infantry Regiment"
                            .SHORT		 "4/670IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 172363.3 244043.0 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "671st Infantry Regiment"
                    .SHORT		 "671 IR"
                    .OFFICER		 "Colonel Lester Wexley"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 174707.0 225488.3 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 671st Infantry Regiment"
                            .SHORT		 "1/671IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 175097.7 224316.4 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 671st Infantry Regiment"
                            .SHORT		 "2/671IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 175097.7 226074.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Engineer Battalion, 671st Infantry Regiment"
                            .SHORT		 "3/671IR"
                            .UNIT		 "Batallion_Engineer_USA"
                            .POS		 ( 175097.7 227636.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 671st Infantry Regiment"
                            .SHORT		 "4/671IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 169043.0 228613.3 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "88th Rifle Division"
            .SHORT		 "88 RD"
            .OFFICER		 "Major General Reginald Pendleby"
            .UNIT		 "Division_GB"
            .POS		 ( 171191.4 167285.2 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Ravenstock Hussars"
                    .SHORT		 "RH"
                    .OFFICER		 "Brigadier Basil Selbourne"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 168457.0 174121.1 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Ravenstock Hussars"
                            .SHORT		 "1 RH"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 170019.5 172363.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Rifle Battalion, Ravenstock Hussars"
                            .SHORT		 "2 RH"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 170019.5 173925.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Anti-Tank Battery, Ravenstock Hussars"
                            .SHORT		 "3 RH"
                            .UNIT		 "Batallion_Support_GB"
                            .POS		 ( 170019.5 175683.6 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Ravenstock Hussars"
                            .SHORT		 "4 RH"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 166894.5 174121.1 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Wyvern Lancers"
                    .SHORT		 "WL"
                    .OFFICER		 "Brigadier Reginald Kettering"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 170214.8 156738.3 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Wyvern Lancers"
                            .SHORT		 "1 WL"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 170019.5 154394.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armoured Squadron, Wyvern Lancers"
                            .SHORT		 "2 WL"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 170605.5 155957.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Field Company, Wyvern Lancers"
                            .SHORT		 "3 WL"
                            .UNIT		 "Batallion_Engineer_GB"
                            .POS		 ( 170019.5 157714.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Wyvern Lancers"
                            .SHORT		 "4 WL"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 165722.7 153027.3 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Grenadier Division Rothmarsch"
            .SHORT		 "GD Roth"
            .OFFICER		 "Generalmajor Eberhard Eisenhardt"
            .UNIT		 "Division_GER"
            .POS		 ( 236035.2 235058.6 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Graufelden"
                    .SHORT		 "GR Grau"
                    .OFFICER		 "Oberst Baldur Quast"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 233105.5 244043.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Graufelden"
                            .SHORT		 "I/GRGrau"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 245605.5 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Graufelden"
                            .SHORT		 "II/GRGrau"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 244043.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Graufelden"
                            .SHORT		 "III/GRGrau"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 231933.6 242285.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Graufelden"
                            .SHORT		 "IV/GRGrau"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 234668.0 244043.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Grenadier Regiment Rothmarsch"
                    .SHORT		 "GR Roth"
                    .OFFICER		 "Oberst Eberhard Falkner"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 236230.5 229785.2 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Rothmarsch"
                            .SHORT		 "I/GRRoth"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 227636.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Pioneer Battalion Rothmarsch"
                            .SHORT		 "II/GRRoth"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 231933.6 226074.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Rothmarsch"
                            .SHORT		 "III/GRRoth"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 235058.6 225097.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Rothmarsch"
                            .SHORT		 "IV/GRRoth"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 237011.7 233691.4 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Panzer Division Dornweiler"
            .SHORT		 "PzD Dorn"
            .OFFICER		 "Generalmajor Ulrich Vogelsang"
            .UNIT		 "Division_GER"
            .POS		 ( 231933.6 171386.7 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Panzer Regiment Dornweiler"
                    .SHORT		 "PzR Dorn"
                    .OFFICER		 "Oberst Baldur Tannbach"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 229199.2 179003.9 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzer Battalion Dornweiler"
                            .SHORT		 "I/PzRDorn"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 228027.3 180761.7 )
                            .ANGLE		 180.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 190000.0 200000.0 )
                            )
                        }
                        {
                            .NAME		 "II Panzer Battalion Dornweiler"
                            .SHORT		 "II/PzRDorn"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 228027.3 179003.9 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzergrenadier Battalion Dornweiler"
                            .SHORT		 "III/PzRDorn"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 228027.3 177246.1 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Self-Propelled Artillery Battalion Dornweiler"
                            .SHORT		 "IV/PzRDorn"
                            .UNIT		 "Batallion_MotoArtillery_GER"
                            .POS		 ( 230566.4 179003.9 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Panzer Regiment Tiefenkamm"
                    .SHORT		 "PzR Tief"
                    .OFFICER		 "Oberst Gernot Falkner"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 226464.8 162207.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzergrenadier Battalion Tiefenkamm"
                            .SHORT		 "I/PzRTief"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 227050.8 162402.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Panzergrenadier Battalion Tiefenkamm"
                            .SHORT		 "II/PzRTief"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 226855.5 161816.4 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Reconnaissance Battalion Tiefenkamm"
                            .SHORT		 "III/PzRTief"
                            .UNIT		 "Batallion_LightTank_GER"
                            .POS		 ( 226269.5 161425.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Panzerjaeger Battalion Tiefenkamm"
                            .SHORT		 "IV/PzRTief"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 226074.2 156738.3 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
    )
    
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME		 "1944/12/19 - 08:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "28th Armored Division"
            .SHORT		 "28 AD"
            .OFFICER		 "Major General Harold Gilmartin"
            .UNIT		 "Division_USA"
            .POS		 ( 55957.0 200097.7 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Combat Command A, 28 AD"
                    .SHORT		 "CCA"
                    .OFFICER		 "Colonel Arlen Stroud"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 58886.7 209082.0 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Tank Battalion, Combat Command A, 28 AD"
                            .SHORT		 "1/CCA"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 60839.8 206543.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Tank Battalion, Combat Command A, 28 AD"
                            .SHORT		 "2/CCA"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 61035.2 209082.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Armored Infantry Battalion, Combat Command A, 28 AD"
                            .SHORT		 "3/CCA"
                            .UNIT		 "Batallion_MotoInfantry_USA"
                            .POS		 ( 59277.3 211035.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Armored Field Artillery Battalion, Combat Command A, 28 AD"
                            .SHORT		 "4/CCA"
                            .UNIT		 "Batallion_MotoArtillery_USA"
                            .POS		 ( 57324.2 209082.0 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Combat Command B, 28 AD"
                    .SHORT		 "CCB"
                    .OFFICER		 "Colonel Harold Quillen"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 58886.7 190918.0 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Tank Battalion, Combat Command B, 28 AD"
                            .SHORT		 "1/CCB"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 60058.6 188378.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armored Infantry Battalion, Combat Command B, 28 AD"
                            .SHORT		 "2/CCB"
                            .UNIT		 "Batallion_MotoInfantry_USA"
                            .POS		 ( 60058.6 190136.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Cavalry Reconnaissance Squadron, Combat Command B, 28 AD"
                            .SHORT		 "3/CCB"
                            .UNIT		 "Batallion_LightTank_USA"
                            .POS		 ( 60058.6 191894.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Tank Destroyer Battalion, Combat Command B, 28 AD"
                            .SHORT		 "4/CCB"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 60058.6 193457.0 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .REINFORCEMENT_TIME		 "1944/12/20 - 08:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Grenadier Division Tiefenkamm"
            .SHORT		 "GD Tief"
            .OFFICER		 "Generalmajor Gernot Vogelsang"
            .UNIT		 "Division_GER"
            .POS		 ( 334082.0 200097.7 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Hallenbrecht"
                    .SHORT		 "GR Hall"
                    .OFFICER		 "Oberst Reinhold Haberlein"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 331152.3 209082.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Hallenbrecht"
                            .SHORT		 "I/GRHall"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 329980.5 210644.5 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Hallenbrecht"
                            .SHORT		 "II/GRHall"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 329980.5 209082.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Hallenbrecht"
                            .SHORT		 "III/GRHall"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 329980.5 207324.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Hallenbrecht"
                            .SHORT		 "IV/GRHall"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 332519.5 209082.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Grenadier Regiment Zellmarten"
                    .SHORT		 "GR Zell"
                    .OFFICER		 "Oberst Baldur Kalbrecht"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 331152.3 190918.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Zellmarten"
                            .SHORT		 "I/GRZell"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 329980.5 192675.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Pioneer Battalion Zellmarten"
                            .SHORT		 "II/GRZell"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 329980.5 190918.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Zellmarten"
                            .SHORT		 "III/GRZell"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 329980.5 189355.5 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Zellmarten"
                            .SHORT		 "IV/GRZell"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 332519.5 190918.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
    )
}
