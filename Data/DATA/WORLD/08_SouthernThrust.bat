// The southern third of the front: the Axis drives at Graufelden and the British line. The
// Kaltenmarch pioneers are posted at Lisonne Bridge 6, far behind the Axis line: with no enemy
// near, the crossing is the work their orders find, blown while it stands and repaired once it
// is down.
{
    .NAME		 "Southern Thrust"
    .AUTHOR		 "Quenvar"
    .SIZE		 2
    .ONLINE		 TRUE
    .INTRO_TEXT		 "16 December 1944. In the south the Axis attacks out of Valmont and Rothmarsch toward Graufelden and the Morvelle crossings beyond it. Two British divisions hold the line. Keep Graufelden and Breville for a week."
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
        .POS		 (   0.0   0.0 )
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
        "Breville"		 60 30 30 Allies
        "Graufelden"		 60 30 30 Allies
        "Valmont"		 80 40 30 Axis
        "Saint-Orvain"		 40 20 20 Axis
        "Rothmarsch"		 30 20 10 Axis
        "Wildermoos"		 20 10 10 Allies
        "Coutrenoy"		 20 10 10 Allies
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Breville"
            .PRODUCTION		 12000
            .COUNTRY		 GB
        }
        {
            .NAME		 "Valmont"
            .PRODUCTION		 12000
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
            (   0.0   0.0 )
            ( 190000.0   0.0 )
            ( 190000.0 133000.0 )
            (   0.0 133000.0 )
        )
        .Axis
        (
            ( 210000.0   0.0 )
            ( 400000.0   0.0 )
            ( 400000.0 133000.0 )
            ( 210000.0 133000.0 )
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
            ( 196000.0   0.0 )
            ( 202000.0 46550.0 )
            ( 197000.0 93100.0 )
            ( 200000.0 133000.0 )
        )
    )
    
    .OBJECTIVE_LINES
    (
        {
            .POS_START		 ( 225000.0 90000.0 )
            .POS_END		 ( 75000.0 115000.0 )
            .FACTION		 Axis
        }
    )
    
    .STATS
    (
        "Ashcombe Fusiliers"
        "Carrow Light Infantry"
        "Panzer Regiment Zellmarten"
        "Grenadier Regiment Brunnhalde"
    )
    
    .CITY_COUNTRIES
    (
        "Breville" GB
        "Graufelden" GB
        "Valmont" GER
        "Saint-Orvain" GER
        "Rothmarsch" GER
        "Wildermoos" GB
        "Coutrenoy" GB
    )
    
    .ARMIES
    (
        {
            .NAME		 "89th Rifle Division"
            .SHORT		 "89 RD"
            .OFFICER		 "Major General Giles Ashcroft-Lowe"
            .UNIT		 "Division_GB"
            .POS		 ( 165332.0 92089.8 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Ashcombe Fusiliers"
                    .SHORT		 "AF"
                    .OFFICER		 "Brigadier Alistair Selbourne"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 168847.7 104003.9 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Ashcombe Fusiliers"
                            .SHORT		 "1 AF"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 170019.5 102246.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Rifle Battalion, Ashcombe Fusiliers"
                            .SHORT		 "2 AF"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 170019.5 104003.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Anti-Tank Battery, Ashcombe Fusiliers"
                            .SHORT		 "3 AF"
                            .UNIT		 "Batallion_Support_GB"
                            .POS		 ( 170605.5 106152.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Ashcombe Fusiliers"
                            .SHORT		 "4 AF"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 164941.4 106543.0 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Fenwick Rifles"
                    .SHORT		 "FR"
                    .OFFICER		 "Brigadier Desmond Thistlewood"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 168847.7 86035.2 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Fenwick Rifles"
                            .SHORT		 "1 FR"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 170019.5 84277.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armoured Squadron, Fenwick Rifles"
                            .SHORT		 "2 FR"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 170019.5 86035.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Field Company, Fenwick Rifles"
                            .SHORT		 "3 FR"
                            .UNIT		 "Batallion_Engineer_GB"
                            .POS		 ( 170019.5 87793.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Fenwick Rifles"
                            .SHORT		 "4 FR"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 167480.5 86035.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "90th Rifle Division"
            .SHORT		 "90 RD"
            .OFFICER		 "Major General Desmond Fennimore"
            .UNIT		 "Division_GB"
            .POS		 ( 161035.2 39941.4 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Carrow Light Infantry"
                    .SHORT		 "CLI"
                    .OFFICER		 "Brigadier Cedric Thistlewood"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 163769.5 48925.8 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Carrow Light Infantry"
                            .SHORT		 "1 CLI"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 164941.4 47363.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Rifle Battalion, Carrow Light Infantry"
                            .SHORT		 "2 CLI"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 164941.4 48925.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Anti-Tank Battery, Carrow Light Infantry"
                            .SHORT		 "3 CLI"
                            .UNIT		 "Batallion_Support_GB"
                            .POS		 ( 164941.4 50683.6 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Carrow Light Infantry"
                            .SHORT		 "4 CLI"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 162402.3 48925.8 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Holdenshire Regiment"
                    .SHORT		 "HR"
                    .OFFICER		 "Brigadier Alistair Kettering"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 164355.5 30371.1 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Holdenshire Regiment"
                            .SHORT		 "1 HR"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 164941.4 29394.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armoured Squadron, Holdenshire Regiment"
                            .SHORT		 "2 HR"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 164941.4 30957.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Field Company, Holdenshire Regiment"
                            .SHORT		 "3 HR"
                            .UNIT		 "Batallion_Engineer_GB"
                            .POS		 ( 164941.4 32714.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Holdenshire Regiment"
                            .SHORT		 "4 HR"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 165136.7 28808.6 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Panzer Division Kaltenmarch"
            .SHORT		 "PzD Kalt"
            .OFFICER		 "Generalmajor Egon Vogelsang"
            .UNIT		 "Division_GER"
            .POS		 ( 231933.6 95019.5 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Panzer Regiment Zellmarten"
                    .SHORT		 "PzR Zell"
                    .OFFICER		 "Oberst Dietmar Zollinger"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 229199.2 104003.9 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzer Battalion Zellmarten"
                            .SHORT		 "I/PzRZell"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 228027.3 105566.4 )
                            .ANGLE		 180.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 185000.0 90000.0 )
                            )
                        }
                        {
                            .NAME		 "II Panzer Battalion Zellmarten"
                            .SHORT		 "II/PzRZell"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 228027.3 104003.9 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzergrenadier Battalion Zellmarten"
                            .SHORT		 "III/PzRZell"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 228027.3 102246.1 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Self-Propelled Artillery Battalion Zellmarten"
                            .SHORT		 "IV/PzRZell"
                            .UNIT		 "Batallion_MotoArtillery_GER"
                            .POS		 ( 230566.4 104003.9 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Panzer Regiment Ysembrecht"
                    .SHORT		 "PzR Ysem"
                    .OFFICER		 "Oberst Dietmar Lindhorst"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 229199.2 86035.2 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzergrenadier Battalion Ysembrecht"
                            .SHORT		 "I/PzRYsem"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 228027.3 88574.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Panzergrenadier Battalion Ysembrecht"
                            .SHORT		 "II/PzRYsem"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 228027.3 86816.4 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Reconnaissance Battalion Ysembrecht"
                            .SHORT		 "III/PzRYsem"
                            .UNIT		 "Batallion_LightTank_GER"
                            .POS		 ( 228027.3 85058.6 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Panzerjaeger Battalion Ysembrecht"
                            .SHORT		 "IV/PzRYsem"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 228027.3 83886.7 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Grenadier Division Jarmoutier"
            .SHORT		 "GD Jarm"
            .OFFICER		 "Generalmajor Arnulf Ravensfeld"
            .UNIT		 "Division_GER"
            .POS		 ( 236035.2 39941.4 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Brunnhalde"
                    .SHORT		 "GR Brun"
                    .OFFICER		 "Oberst Siegbert Lindhorst"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 233105.5 48925.8 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Brunnhalde"
                            .SHORT		 "I/GRBrun"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 50683.6 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Brunnhalde"
                            .SHORT		 "II/GRBrun"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 48925.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Brunnhalde"
                            .SHORT		 "III/GRBrun"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 231933.6 47363.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Brunnhalde"
                            .SHORT		 "IV/GRBrun"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 234668.0 48925.8 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Grenadier Regiment Kaltenmarch"
                    .SHORT		 "GR Kalt"
                    .OFFICER		 "Oberst Eberhard Zollinger"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 232519.5 32910.2 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Kaltenmarch"
                            .SHORT		 "I/GRKalt"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 32714.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Pioneer Battalion Kaltenmarch"
                            .SHORT		 "II/GRKalt"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 267500.0 46000.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Kaltenmarch"
                            .SHORT		 "III/GRKalt"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 235253.9 29003.9 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Kaltenmarch"
                            .SHORT		 "IV/GRKalt"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 234082.0 33886.7 )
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
            .NAME		 "91st Armoured Division"
            .SHORT		 "91 AD"
            .OFFICER		 "Major General Basil Lydgate"
            .UNIT		 "Division_GB"
            .POS		 ( 55957.0 79980.5 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Westerleigh Yeomanry"
                    .SHORT		 "WY"
                    .OFFICER		 "Brigadier Hugh Gatesby"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 58886.7 88964.8 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Armoured Squadron, Westerleigh Yeomanry"
                            .SHORT		 "1 WY"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 60058.6 87207.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armoured Squadron, Westerleigh Yeomanry"
                            .SHORT		 "2 WY"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 60058.6 88964.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Motor Battalion, Westerleigh Yeomanry"
                            .SHORT		 "3 WY"
                            .UNIT		 "Batallion_MotoInfantry_GB"
                            .POS		 ( 60058.6 90722.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Self-Propelled Battery, Westerleigh Yeomanry"
                            .SHORT		 "4 WY"
                            .UNIT		 "Batallion_MotoArtillery_GB"
                            .POS		 ( 57910.2 88574.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Marsden Borderers"
                    .SHORT		 "MB"
                    .OFFICER		 "Brigadier Edmund Trevannion"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 59668.0 70996.1 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Armoured Squadron, Marsden Borderers"
                            .SHORT		 "1 MB"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 60839.8 69238.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Motor Battalion, Marsden Borderers"
                            .SHORT		 "2 MB"
                            .UNIT		 "Batallion_MotoInfantry_GB"
                            .POS		 ( 60058.6 70214.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Reconnaissance Squadron, Marsden Borderers"
                            .SHORT		 "3 MB"
                            .UNIT		 "Batallion_LightTank_GB"
                            .POS		 ( 60253.9 71777.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Anti-Tank Battery, Marsden Borderers"
                            .SHORT		 "4 MB"
                            .UNIT		 "Batallion_Support_GB"
                            .POS		 ( 60058.6 73535.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
    )
}
